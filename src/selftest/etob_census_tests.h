#pragma once
// Self-tests of the E-to-B cook census (category "EtoBCensus").
void testEtoBCensusDisabled();
void testEtoBCensusRequestsAndJson();
