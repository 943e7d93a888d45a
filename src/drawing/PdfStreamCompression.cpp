#include "drawing/PdfStreamCompression.h"

#include <dlfcn.h>

namespace {

// Objects alive on this thread: a count, so that they may end in any order.
thread_local int LiveScopes = 0;

constexpr int ZStreamError = -2; // Z_STREAM_ERROR of zlib.h

// zlib's own entry, found once behind this program's.
using TDeflateInit = int (*)(void*, int, const char*, int);

TDeflateInit ZlibDeflateInit()
{
    static const auto next = reinterpret_cast<TDeflateInit>(dlsym(RTLD_NEXT, "deflateInit_"));
    return next;
}

} // namespace

TPdfStreamCompression::TPdfStreamCompression()
{
    ++LiveScopes;
}

TPdfStreamCompression::~TPdfStreamCompression()
{
    --LiveScopes;
}

bool TPdfStreamCompression::Active()
{
    return LiveScopes > 0;
}

// deflateInit() of zlib.h is a macro for this call; Qt's PDF writer begins
// each page stream with it.  Declared here rather than through zlib.h: the
// program neither links zlib nor needs its headers, and every argument but
// the level passes through untouched.
extern "C" __attribute__((visibility("default"))) int deflateInit_(void* stream, int level, const char* version,
                                                                    int streamSize)
{
    const TDeflateInit next = ZlibDeflateInit();
    if (!next)
        return ZStreamError;
    return next(stream, TPdfStreamCompression::Active() ? PdfDeflateLevel : level, version, streamSize);
}
