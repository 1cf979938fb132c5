// The farewell's payee and address, set when the program is built.
#include "control/control.h"

const char payeename[] = PICKWATCH_PAYEE;
const char* const mailingaddress[3] = {PICKWATCH_ADDRESS1, PICKWATCH_ADDRESS2, PICKWATCH_ADDRESS3};
