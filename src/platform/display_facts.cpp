#include "platform/display_facts.h"

DisplayFacts queryDisplayFacts() {
    // No display server is ever used: no monitor, no window, no context.
    return DisplayFacts();
}
