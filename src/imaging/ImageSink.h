#pragma once
// A row sink that keeps the whole picture in memory.

#include "imaging/Image.h"
#include "imaging/RowSink.h"

namespace imaging {

class ImageSink final : public RowSink {
public:
    Outcome begin(int width, int height) override;
    std::uint8_t* row(int y) override;
    Outcome finish() override { return {}; }
    Outcome error() const override { return {}; }

    Image take() { return std::move(image_); }

private:
    Image image_;
};

}  // namespace imaging
