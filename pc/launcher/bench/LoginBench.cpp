// The login's cost: one Argon2id verification with the interactive limits, and a whole sign-in of
// the administrator with a changed password past a wrong one (two verifications), which must stay
// well under half a second.
#include "LoginPresenter.h"
#include "PasswordHash.h"

#include "ProgramTestSupport.h"
#include "PcTestEnv.h"
#include "SettingsStore.h"

#include <benchmark/benchmark.h>

#include <sstream>

namespace {

void Argon2idVerify(benchmark::State& state) {
  const std::string hash = launcher::PasswordHash::Make("Kestrel-9");
  for (auto _ : state) benchmark::DoNotOptimize(launcher::PasswordHash::Verify(hash, "Kestrel-9"));
}
BENCHMARK(Argon2idVerify)->Unit(benchmark::kMillisecond);

void AdministratorSignIn(benchmark::State& state) {
  testsupport::PcTestEnv env;
  pcport::SettingsStore user(pcport::SettingsStore::Scope::User);
  frametest::MapSettings machine;
  workbench::Branding branding;
  std::ostringstream log;
  std::int64_t now = 0;
  launcher::LoginPresenter logic({user, machine, branding, "/opt/lumbrel/", [] { return std::string("/srv/"); }, log,
                              [&now] { return now; }});
  logic.Load();
  launcher::LoginPresenter::Credentials c = logic.Shown();
  const char* passwords[] = {"Kestrel-9", "Svc-2", "View-3", "Lab-4", "Osprey-5"};
  for (int i = 0; i < launcher::LoginPresenter::kLogins; ++i) c.password[i] = passwords[i];
  if (logic.Save(c) != launcher::LoginPresenter::Saved::Done) state.SkipWithError("not saved");
  for (auto _ : state) {
    // The master password is tried after the administrator's: the slowest way in.
    const auto attempt = logic.SignIn("admin", "Osprey-5", false);
    if (attempt.outcome != launcher::LoginPresenter::Outcome::Granted) state.SkipWithError("not granted");
  }
}
BENCHMARK(AdministratorSignIn)->Unit(benchmark::kMillisecond);

}  // namespace
