// The picture an element makes and fires: remade in place, handed back when it is being read.
#include <gtest/gtest.h>

#include "elements/image/ResultPicture.h"

namespace {
using platform::Bitmap;
using platform::PixelFormat;

TEST(ResultPicture, RemakesTheSamePictureAndStore) {
  ResultPicture result;
  EXPECT_EQ(result.get(), nullptr);
  EXPECT_EQ(result.renew(40, 30, nullptr), nullptr);
  Bitmap* first = result.get();
  ASSERT_NE(first, nullptr);
  const std::uint8_t* store = first->bits();
  first->setPixel(5, 5, 0xABCDEF);
  first->convert(PixelFormat::Bgr24);  // a receiver may convert what it got

  // Black: a black Device picture again, in the same object and store.
  EXPECT_EQ(result.renew(40, 30, nullptr), nullptr);
  EXPECT_EQ(result.get(), first);
  EXPECT_EQ(first->bits(), store);
  EXPECT_EQ(first->format(), PixelFormat::Device);
  EXPECT_EQ(first->pixel(5, 5), 0u);

  // None: the size and layout are set, the pixels left for the element to write.
  EXPECT_EQ(result.renew(20, 10, nullptr, ResultPicture::Fill::None), nullptr);
  EXPECT_EQ(result.get(), first);
  EXPECT_EQ(first->bits(), store);
  EXPECT_EQ(first->width(), 20);
  EXPECT_EQ(first->format(), PixelFormat::Device);

  TData value;
  EXPECT_EQ(result.renew(0, 10, nullptr), nullptr);
  result.read(value);
  EXPECT_EQ(value.Kind, kNone) << "an empty picture reads as no value";
}

TEST(ResultPicture, APictureBeingReadIsHandedBackWhole) {
  ResultPicture result;
  (void)result.renew(8, 8, nullptr);
  Bitmap* old = result.get();
  old->setPixel(1, 1, 0x010203);
  std::unique_ptr<Bitmap> retired = result.renew(8, 8, old);
  ASSERT_EQ(retired.get(), old);
  EXPECT_EQ(retired->pixel(1, 1), 0x010203u) << "the source keeps its pixels while it is read";
  EXPECT_NE(result.get(), old);
  EXPECT_EQ(result.get()->pixel(1, 1), 0u);
}

}  // namespace
