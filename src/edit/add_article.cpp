#include "edit/add_article.h"

#include <stdexcept>

void CtrLoad::doJaFue(int32_t, uint32_t, uint8_t) { throw std::logic_error("not built yet"); }
WStr iAddUText(int32_t, bool) { throw std::logic_error("not built yet"); }
WStr iAddUText(int32_t) { throw std::logic_error("not built yet"); }
