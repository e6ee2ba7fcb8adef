#pragma once
// Self-tests of the order reader: how an order worksheet finds its articles
// in a document tab that holds tab-local article rows. A failed check throws
// std::runtime_error with its sentence.

void testVamoOrderReadUsesSavedArtTabScope();
