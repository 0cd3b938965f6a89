#pragma once
// The serial link layer inside the PC build of the client library: its error lines go to the library's
// log, and a link line's two tasks end on the port layer's exit events.

// Installs the layer's hooks; the library's start-up does it before any line opens.
void hserOnPortInstall();
