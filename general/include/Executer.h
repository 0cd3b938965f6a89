#pragma once
// The transport that carries a command to where it is executed and brings the reply back.
#include <ace/Time_Value.h>

#include "ExecuteCommand.h"
#include "ExecuteCommandData.h"
#include "ObjectID.h"

class Executer {
 public:
  virtual ~Executer() = default;
  // Sends the request, reads the reply into aData within aTimeout; the transport's own status.
  virtual long execute(ExecuteCommandData& aData, ACE_Time_Value* aTimeout) const = 0;
  // Runs a command through execute(ExecuteCommandData&): its list travels and comes back with the
  // out-values, and its return value is set from the reply.
  virtual long execute(General::ExecuteCommand& aCommand, ACE_Time_Value* aTimeout) const;
  virtual const ObjectID& getClientID() const = 0;
};
