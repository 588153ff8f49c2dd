#pragma once

// The extension controls as classes scripts can name and type-check: a
// control base on a layer and its eight concrete controls.

#include "engine/2d/Layer.h"

namespace engine {
namespace extension {

class Control : public Layer {};
class ControlButton : public Control {};
class ControlColourPicker : public Control {};
class ControlHuePicker : public Control {};
class ControlPotentiometer : public Control {};
class ControlSaturationBrightnessPicker : public Control {};
class ControlSlider : public Control {};
class ControlStepper : public Control {};
class ControlSwitch : public Control {};

} // namespace extension
} // namespace engine
