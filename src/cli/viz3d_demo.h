#pragma once
// "--viz3d": the view-sort demonstration. Three boxes (one behind, one on
// top of it, one in front) are printed, sorted for the view of the 3-D
// drawings (yaw 45, pitch 25) and their paint order printed. Returns 0.
int runViz3dDemo();
