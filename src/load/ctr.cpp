#include "load/ctr.h"

constinit Ctr theCtrTemplate;
