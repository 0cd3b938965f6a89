#pragma once
// Controls of the parameter server (its operations are those of ParameterServerServices.h): the
// owners that serve the dictionary's keys, the state that decides a row's or command's mode, and the
// store of the rows the server keeps itself ("store" in the dictionary).
//
// Every request runs its checks in one order: handle (6, 4); unknown or unserved number (17, 21);
// address against the row (method 14, channel 8, step 15); clearance (7, 30); mode (31, commands 22);
// limits (18, 19); then the data lock, the owner, and the lock given back on every path.
#include <string>

#include "ParameterServerServices.h"

class RemoteObject;

// Runs the commands of a dictionary key ("instrument"); a command route registered for the number
// comes first. Called under the data lock; a non-zero answer is the command's status (1 refused).
using PsCommandOwner = unsigned long (*)(unsigned long handle, unsigned long channel, unsigned long command);
void PsRegisterCommandOwner(const char* key, PsCommandOwner run);

// The instrument's state as the mode checks need it. Called under the data lock.
struct PsInstrumentState {
  bool running = false;      // a run is in progress
  bool sequence = false;     // automation runs the sequence (or a block)
  bool serviceMode = false;  // software service mode or the service switch
};
void PsRegisterStateOwner(PsInstrumentState (*state)());

// The current limits of rows whose dictionary names a limit source; false: use the static ones.
// Called under the data lock.
using PsLimitOwner = bool (*)(unsigned long number, unsigned long method, unsigned long channel, unsigned long step,
                              double* lower, double* upper);
void PsRegisterLimitOwner(const char* key, PsLimitOwner limits);

// Builds object `number` (1-7) under the data lock; the caller deletes it. Null: no object.
using PsObjectBuilder = RemoteObject* (*)();
void PsRegisterObjectBuilder(unsigned long number, PsObjectBuilder build);

// Programs of an owner (the integrator's tables). Called under the data lock.
struct PsProgramOwner {
  unsigned long (*preset)(unsigned long method, unsigned long channel, unsigned long program);
  unsigned long (*info)(unsigned long method, unsigned long channel, unsigned long program, unsigned long* used,
                        unsigned long* maximum);
  unsigned long (*insert)(unsigned long method, unsigned long channel, unsigned long program, unsigned long step);
};
void PsRegisterProgramOwner(const PsProgramOwner& owner);

// An owner that holds a connection's list items until the list ends (the clock).
struct PsListOwner {
  void (*begin)(unsigned long handle);
  unsigned long (*end)(unsigned long handle);  // 0, or the status of every held item
  bool (*holds)(unsigned long number);
};
void PsRegisterListOwner(const PsListOwner& owner);

namespace psserver {

// Frees every connection and forgets stored values and object texts. Owners stay registered.
void reset();
// Forgets every owner, route and state source (tests).
void forgetOwners();

// The store of "store" rows; fields the row ignores are not part of the address.
// False for a number the server does not serve.
bool storedValue(unsigned long method, unsigned long channel, unsigned long step, unsigned long number, double& real,
                 long& integer);
bool setStoredValue(unsigned long method, unsigned long channel, unsigned long step, unsigned long number, double real,
                    long integer);

// Loads the preset file (ParameterPreset.h) into the store and the object texts.
bool preset(const std::string& path, std::string& error);

int connectionsInUse();

}  // namespace psserver
