#pragma once
#include <cstdint>

#include "runtime/runtime.h"

// A modal file-open dialog through the program's dialog service. Title, StartFolder and Filter are
// taken when the dialog is first used; the file name shown comes from FileName when it is not
// empty, else from the FileName data point or the event value.
class THIODialog : public TElement {
 public:
  ByteString Filter;
  ByteString Title;
  ByteString StartFolder;
  ByteString FFileName;  // the FileName property (data point FileName)
  TEventLink FileName;
  TEventLink onSelected;  // the chosen file's full path
  TEventLink onCancel;

  void doExecute(TData& value, std::uint16_t index);

 private:
  bool created_ = false;
  ByteString title_, folder_, filter_;
};
