// src/tnc/speed.h — stepping speed and shift
#pragma once

// What the arrow keys do: Up arrow steps the shift, Left and Right arrow lower and raise the
// speed.
enum class SpeedStep { Shift, Slower, Faster };

void StepSpeed(SpeedStep step);
