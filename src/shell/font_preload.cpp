#include "shell/font_preload.h"

#ifdef PELLIDOR_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace pellidor {

FontPreload::FontPreload()
{
#ifdef PELLIDOR_FONTCONFIG
    // FcInit is thread-safe; the configuration it loads is the one Qt's font database then uses.
    thread_.emplace([] { FcInit(); });
#endif
}

FontPreload::~FontPreload()
{
    finish();
}

void FontPreload::finish()
{
    if (thread_)
        thread_->join();
}

}  // namespace pellidor
