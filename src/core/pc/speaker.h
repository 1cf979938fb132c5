// The PC speaker: one square-wave tone at a time. Called by the clock loop
// on its own thread for the chime, the beeps and the time-out tone; a back
// end plays or records each change at the moment it is called, and tells
// the feed (feed::speakerchanged) so that the live view sounds it too.
#pragma once

namespace pc {

void sound(unsigned hz);  // a continuous tone until nosound
void nosound();

}  // namespace pc
