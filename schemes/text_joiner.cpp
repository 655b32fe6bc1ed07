/*
 * Sends a text through two inserts, one at the front and one counted from the end, and stores the
 * result: "Abc" becomes "  Abc  ".
 */
#include "schemes/text_joiner.h"

TextJoinerScheme::TextJoinerScheme(THIMultiElementEx* container, platform::Window* parent, TScheme* owner)
    : TClassMultiBase(container, parent, owner) {
  makeFace(kFace);

  LeadInsert = make<THIInsert>();
  LeadInsert->FPiece = "  ";
  LeadInsert->FPosition = 0;
  LeadInsert->FromEnd = 0;

  TailInsert = make<THIInsert>();
  TailInsert->FPiece = "  ";
  TailInsert->FPosition = 0;
  TailInsert->FromEnd = 1;

  JoinedText = make<THIMemory>();
  JoinedText->setInitial(EmptyData());

  Face->Work[kJoin] = to<&THIInsert::doInsert>(LeadInsert);
  Face->Vars[kJoinedText] = to<&THIMemory::Stored>(JoinedText);
  LeadInsert->onResult = to<&THIInsert::doInsert>(TailInsert);
  TailInsert->onResult = to<&THIMemory::doStore>(JoinedText);
  // Fires after the store, so a listener that reads kJoinedText in response already gets the new
  // text.
  JoinedText->onStored = to<&THIEditMultiEx::doOut>(Face, kJoined);
}
