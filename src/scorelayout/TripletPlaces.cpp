#include "scorelayout/TripletPlaces.h"

#include <algorithm>
#include <cstdlib>

namespace {
// A quarter's share that counts as "next to" a triplet's place: 3 ticks at
// 480 a quarter (a tick at 96), where the nearest place of the straight
// grid down to the 64th lies 10 ticks off it (2 at 96).
constexpr int32_t PlaceShare = 160;
} // namespace

bool OnTripletPlace(const TTickerResolution &res, int32_t &offset)
{
    const int32_t s3 = res.SixteenthTriplet, straight = res.SixtyFourth;
    if (s3 <= 0)
        return false;
    if (offset % s3 == 0)
        return true;
    if (offset < 0 || (straight > 0 && offset % straight == 0))
        return false;
    const int32_t place = (offset + s3 / 2) / s3 * s3;
    if (std::abs(offset - place) > std::max<int32_t>(1, res.Quarter / PlaceShare))
        return false;
    offset = place;
    return true;
}

int32_t OntoTripletPlace(const TTickerResolution &res, int32_t offset)
{
    OnTripletPlace(res, offset);
    return offset;
}
