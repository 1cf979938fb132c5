// The PC speaker: one square-wave tone at a time.
#pragma once

namespace pc {

void sound(unsigned hz);  // a continuous tone until nosound
void nosound();

}  // namespace pc
