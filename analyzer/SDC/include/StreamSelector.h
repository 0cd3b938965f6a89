#pragma once
// The serial stream selector module: STRSELInit, OOABridgeInitStreamer and NewPositionSet of the
// local user interface's services (LocalUserInterfaceServices.h), plus what shutdown and tests need.

// Ends the module's task and closes its line; a later STRSELInit opens it again.
void StreamSelectorStop();
// Exchanges per request before the selector counts as silent (5). Each waits up to the channel's
// queue time; tests shorten the whole.
void StreamSelectorTriesSet(unsigned tries);
// The number of positions the selector takes (0 until OOABridgeInitStreamer sets one).
unsigned StreamSelectorMaximum();
// The position the last accepted request asked for, and the one the selector last reported (0 when
// it did not answer); both 0 until a request.
unsigned StreamSelectorNewPosition();
unsigned StreamSelectorCurrentPosition();
