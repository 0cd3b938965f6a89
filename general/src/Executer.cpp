#include "Executer.h"

long Executer::execute(General::ExecuteCommand& aCommand, ACE_Time_Value* aTimeout) const {
  ExecuteCommandData lData(aCommand.getType(), nullptr);
  // The list travels in the data and comes back into the command with its out-values.
  lData.setArgumentList(aCommand.releaseArgumentList());
  const long lResult = execute(lData, aTimeout);
  aCommand.setArgumentList(lData.releaseArgumentList());
  aCommand.setReturn(lData.getReturn());
  return lResult;
}
