#include "schemes/hide_key.h"

TClassMultiElementEx_36C3D30::TClassMultiElementEx_36C3D30(THIMultiElementEx* container, platform::Window* parent,
                                                           TScheme* owner)
    : TClassMultiBase(container, parent, owner) {
  makeFace(kFace);

  KeyPoll = make<THITimer>();
  KeyPoll->setInterval(1000);
  KeyPoll->setRunning(true);
  KeyPoll->setStopAfter(0);
  KeyPoll->Queue = 0;

  HideKey = make<THIKeyboard>();
  HideKey->FKey = 0x31;  // the digit key 1 of the main keyboard

  KeyGate = make<THIIndexToChanel>();
  KeyGate->setChannels(2);

  ToggleDelay = make<THITimer>();
  ToggleDelay->setInterval(100);
  ToggleDelay->setRunning(false);
  ToggleDelay->setStopAfter(1);
  ToggleDelay->Queue = 0;

  OpacitySwitch = make<THISwitch>();
  OpacitySwitch->FOnValue = IntData(255);
  OpacitySwitch->FOffValue = IntData(0);
  OpacitySwitch->setInitiallyOff(1);

  KeyPoll->onTick = to<&THIKeyboard::doCheck>(HideKey);
  HideKey->onState = to<&THIIndexToChanel::doRoute>(KeyGate);
  KeyGate->onChannel[1] = to<&THITimer::doStart>(ToggleDelay);
  ToggleDelay->onTick = to<&THISwitch::doToggle>(OpacitySwitch);
  OpacitySwitch->onChanged = to<&THIEditMultiEx::doOut>(Face, kOpacity);
}
