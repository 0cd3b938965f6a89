/*
 * Keeps one SharedModule per thread for the FTP client, so each thread counts its own users and
 * has its own CFTPClient.
 */
#include "FTPClientModule.h"

#include "SharedModule.h"

namespace FTPClient {

namespace {
using State = SharedModule<CFTPClient>;
State& state() {
  thread_local State s("FTPClient");
  return s;
}
}  // namespace

void InitModule() { state().Init(); }
void TerminateModule() { state().Terminate(); }
int UserCount() { return state().Users(); }

ComRef<CFTPClient> GetFTPClient() { return state().Get<0>(); }

}  // namespace FTPClient
