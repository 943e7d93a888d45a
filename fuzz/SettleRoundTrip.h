#pragma once
// The stability check the record fuzz targets share: a record that was read
// is written, read back in the writer's own format and written again, and
// both writes must hold the same bytes.  A value the writer cannot fit
// (ERangeError) ends the check, since such a record is never saved.

#include "base/QorErrors.h"
#include "base/QorStream.h"

#include <cstdlib>

template <class TRecord> TBytes WriteRecord(const TRecord &record)
{
    TWriter w;
    record.WriteToStream(w);
    return w.TakeData();
}

template <class TRecord> void SettleRoundTrip(const TRecord &record)
{
    TWriter first;
    try {
        record.WriteToStream(first);
    } catch (const ERangeError &) {
        return;
    }
    TReader r(first.Data(), first.Format());
    auto back = TRecord::CreateFromReader(r);
    if (!r.AtEnd() || WriteRecord(*back) != first.Data())
        std::abort();
}
