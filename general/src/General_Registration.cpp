/*
 * Gives the CloneFactory prototypes of the argument classes and their list, so createObject can
 * build them by type name.
 */
#include "General_Registration.h"

#include "Argument.h"
#include "ArgumentList.h"
#include "CloneFactory.h"

void General_Registration::registerAllObjectsToCloneFactory() {
  CloneFactory* lFactory = CLONEFACTORY::instance();
  lFactory->registerObject(new ArgumentList);
  lFactory->registerObject(new InArgument);
  lFactory->registerObject(new InOutArgument);
  lFactory->registerObject(new OutArgument);
}
