#pragma once
// The launcher's hand-over of the logged-in role to the workbench and the configurator it starts: a
// one-time token. The launcher writes, per start, a file named by 16 random bytes (32 lowercase hex
// digits) in the folder "handoff" (0700) beside the user's settings file, mode 0600, holding the
// program's name, the instrument serial, the role 1-4 and an expiry 60 s ahead on the boot clock,
// and appends "/T<token>" to the command line. The program started opens it without following a
// link, requires its own uid, mode 0600, its own name and serial and an unexpired time, takes the
// role and removes the file: a second use fails. Tokens never used are removed once expired, at the
// next issue. It keeps other local accounts out; the same account can write its own tokens.
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace pcport {

class RoleToken {
 public:
  // Milliseconds on CLOCK_BOOTTIME, which counts through a suspend and is not set by anyone.
  using Clock = std::function<std::int64_t()>;
  static std::int64_t BootMillis();
  static constexpr std::int64_t kLifetimeMs = 60000;
  static constexpr const char* kSwitch = "/T";

  // The "handoff" folder beside the user scope's settings file.
  static std::string DefaultFolder();
  explicit RoleToken(std::string folder = DefaultFolder(), Clock clock = BootMillis);
  const std::string& folder() const { return folder_; }

  // Writes a token for one start of `program`; its 32 hex digits, or nothing with `error`.
  std::optional<std::string> Issue(const std::string& program, std::int32_t serial, int role,
                                   std::string* error = nullptr) const;
  // Removes the folder's tokens that have expired (or hold no valid expiry, or one from before the
  // machine last started); other files stay. The number removed.
  int Sweep() const;
  // Reads, checks and removes the token's file; the role 1-4, or nothing with the reason in `why`.
  std::optional<int> Consume(const std::string& token, const std::string& program, std::int32_t serial,
                             std::string* why = nullptr) const;

  // The command line a program's own parsers are given. "/T<token>" is taken out (it never reaches
  // a log). With a valid token whose role may open the mode words present, the rest stands; without
  // one, every "/Mcontrol", "/Mservice" and "/Mresearch" becomes "/Mreadonly" ("/Moffline" stays)
  // and one line goes to `log`. The serial is the number behind "/I".
  std::string Admit(const std::string& command, const std::string& program, std::ostream& log) const;

 private:
  std::string folder_;
  Clock clock_;
};

}  // namespace pcport
