#pragma once

// The extension controls: a control base on a layer and its eight concrete
// controls (see Control.h for the event and state bits).

#include "engine/extension/Control.h"
#include "engine/extension/ControlButton.h"
#include "engine/extension/ControlColourPicker.h"
#include "engine/extension/ControlPotentiometer.h"
#include "engine/extension/ControlSlider.h"
#include "engine/extension/ControlStepper.h"
#include "engine/extension/ControlSwitch.h"
