#pragma once
// Registers the General library's argument classes with the process's CloneFactory; a program runs
// it before it uses remote commands.
class General_Registration {
 public:
  static void registerAllObjectsToCloneFactory();
};
