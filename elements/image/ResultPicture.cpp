#include "elements/image/ResultPicture.h"

#include <utility>

std::unique_ptr<platform::Bitmap> ResultPicture::renew(int width, int height, const platform::Bitmap* inUse) {
  std::unique_ptr<platform::Bitmap> old = std::move(picture_);
  const bool keepOld = old && old.get() == inUse;
  if (old && !keepOld) old->clear();
  picture_ = std::make_unique<platform::Bitmap>(width, height);
  if (!keepOld) old.reset();
  return old;
}

void ResultPicture::read(TData& dest) const {
  if (picture_ && !picture_->empty()) dest = BitmapData(picture_.get());
  else dest = EmptyData();
}
