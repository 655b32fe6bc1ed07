/*
 * Reuses the held picture object where it can and swaps in a new one only when there is none yet
 * or the caller is still reading the old one.
 */
#include "elements/image/ResultPicture.h"

#include <utility>

std::unique_ptr<platform::Bitmap> ResultPicture::renew(int width, int height, const platform::Bitmap* inUse,
                                                       Fill fill) {
  std::unique_ptr<platform::Bitmap> retired;
  if (!picture_ || picture_.get() == inUse) {
    // On the first call picture_ is null, so retired stays null and the caller has nothing to
    // drop.
    retired = std::move(picture_);
    picture_ = std::make_unique<platform::Bitmap>();
  }
  if (fill == Fill::Black) picture_->create(width, height, platform::PixelFormat::Device);
  else picture_->reshape(width, height, platform::PixelFormat::Device);
  return retired;
}

void ResultPicture::read(TData& dest) const {
  if (picture_ && !picture_->empty()) dest = BitmapData(picture_.get());
  else dest = EmptyData();
}
