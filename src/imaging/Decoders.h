#pragma once
// One decoder per format: each reads `source` from its start, checks the size against `limits`
// before allocating, and hands rows to `sink`. None throws except std::bad_alloc.

#include "imaging/ByteSource.h"
#include "imaging/Limits.h"
#include "imaging/RowSink.h"

namespace imaging {

Outcome decodeBmp(ByteSource& source, RowSink& sink, const Limits& limits);
Outcome decodeGif(ByteSource& source, RowSink& sink, const Limits& limits);
Outcome decodeJpeg(ByteSource& source, RowSink& sink, const Limits& limits);
Outcome decodePng(ByteSource& source, RowSink& sink, const Limits& limits);
Outcome decodeIco(ByteSource& source, RowSink& sink, const Limits& limits);
Outcome decodeTiff(ByteSource& source, RowSink& sink, const Limits& limits);
Outcome decodeTga(ByteSource& source, RowSink& sink, const Limits& limits);
Outcome decodePcx(ByteSource& source, RowSink& sink, const Limits& limits);
Outcome decodeWebp(ByteSource& source, RowSink& sink, const Limits& limits);
Outcome decodeAvif(ByteSource& source, RowSink& sink, const Limits& limits);
Outcome decodeHeif(ByteSource& source, RowSink& sink, const Limits& limits);
Outcome decodeJxl(ByteSource& source, RowSink& sink, const Limits& limits);

}  // namespace imaging
