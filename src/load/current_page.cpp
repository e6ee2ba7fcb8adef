/*
 * Holds the single definition of the current plan page, starting at 0.
 */
#include "load/current_page.h"

PageId theCurrentPageId = 0;
