/*
 * Hands a role to the next start of a program through a token file that works once. Issue writes a
 * randomly named file into a private folder and returns the name, which travels on the command
 * line behind kSwitch. Admit takes the switch out, has Consume remove and check the file, and
 * tests the mode words against the role; without a fitting token it turns the privileged words
 * into "/Mreadonly". Program, serial and clock must agree on both sides. Sweep deletes files that
 * can no longer be used.
 */
#include "RoleToken.h"

#include "SettingsStore.h"
#include "WholeNumber.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pcport {
namespace {

// Two hex digits for each of the 16 random bytes drawn in Issue.
constexpr std::size_t kTokenDigits = 32;
constexpr std::size_t kMaxFile = 4096;
// Indexed by the role. Issue and Consume refuse numbers outside 1 to 4, so entry 0 is not reached.
constexpr const char* kModeWords[] = {"", "/Mreadonly", "/Mservice", "/Mcontrol", "/Mresearch"};
// The mode words that give more than reading.
constexpr const char* kPrivileged[] = {"/Mcontrol", "/Mservice", "/Mresearch"};

// "/a/b" gives "/a", and "/a" gives an empty text. A path without '/' comes back whole.
std::string folderOf(const std::string& path) { return path.substr(0, path.find_last_of('/')); }

// No '/' or '.' passes, so a path made of folder_ and a token stays inside folder_.
bool isToken(const std::string& text) {
  if (text.size() != kTokenDigits) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// The folder with its missing parents, 0700; an existing last folder must be ours and closed to
// everybody else, and not a link.
bool makePrivateFolder(const std::string& folder, std::string& why) {
  struct stat st {};
  // lstat does not follow a link, so a link to a folder fails the S_ISDIR test below.
  if (::lstat(folder.c_str(), &st) != 0) {
    const std::string parent = folderOf(folder);
    // Missing parents are made from the top down: with "/a" present, "/a/b/c" first makes "/a/b".
    // An empty parent means the root and ends the recursion.
    if (!parent.empty() && ::lstat(parent.c_str(), &st) != 0 && !makePrivateFolder(parent, why)) return false;
    // EEXIST means that another process made the folder in between; the tests below then decide on
    // it.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
      why = "cannot create " + folder + ": " + std::strerror(errno);
      return false;
    }
    // st may hold the parent's data by now, so the new folder is looked up afresh.
    if (::lstat(folder.c_str(), &st) != 0) {
      why = "cannot create " + folder + ": " + std::strerror(errno);
      return false;
    }
  }
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
    why = folder + " is not a folder of this account closed to others";
    return false;
  }
  return true;
}

bool writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A return of 0 counts as failure, or the loop could run without end.
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// "name=value" lines; nothing when a line is not of that form or a name repeats.
std::optional<std::string> field(const std::string& text, const std::string& name) {
  std::optional<std::string> found;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    // Including the '=' keeps "role" from matching a line that begins with "roles=".
    if (line.compare(0, name.size() + 1, name + "=") == 0) {
      // A repeated name counts as no value, which makes Consume report the file as malformed.
      if (found) return std::nullopt;
      found = line.substr(name.size() + 1);
    }
  }
  return found;
}

// The number behind "/I": its leading decimal digits after blanks, 0 without any.
std::int32_t serialOf(const std::string& command) {
  const std::size_t at = command.find("/I");
  if (at == std::string::npos) return 0;
  // "/I 42 /Mcontrol" gives 42. With nothing but blanks behind "/I" this is npos, the loop is not
  // entered and the result is 0.
  std::size_t i = command.find_first_not_of(' ', at + 2);
  std::int64_t value = 0;
  for (; i != std::string::npos && i < command.size() && command[i] >= '0' && command[i] <= '9'; ++i) {
    value = value * 10 + (command[i] - '0');
    // Tested after each digit, so the 64-bit value cannot overflow however many digits follow.
    if (value > INT32_MAX) return 0;
  }
  return static_cast<std::int32_t>(value);
}

// A token file's text: a plain file of at most kMaxFile bytes; empty otherwise.
std::string smallFileText(int fd, const struct stat& st) {
  if (!S_ISREG(st.st_mode) || st.st_size < 0 || static_cast<std::size_t>(st.st_size) > kMaxFile) return "";
  char buffer[kMaxFile + 1];
  ssize_t n;
  do {
    n = ::read(fd, buffer, sizeof buffer);
  } while (n < 0 && errno == EINTR);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a replacement that contains the searched word
  // is not replaced again.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

// Counts from the machine's start, time asleep included, so setting the wall clock does not move
// it. 12 s and 345678901 ns give 12345.
std::int64_t RoleToken::BootMillis() {
  timespec ts {};
  ::clock_gettime(CLOCK_BOOTTIME, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

std::string RoleToken::DefaultFolder() {
  return folderOf(SettingsStore::pathFor(SettingsStore::Scope::User)) + "/handoff";
}

RoleToken::RoleToken(std::string folder, Clock clock) : folder_(std::move(folder)), clock_(std::move(clock)) {}

// Returns the token's name, or nothing with the reason in error. The program name may hold neither
// a line break nor '=', because these divide the fields of the file.
std::optional<std::string> RoleToken::Issue(const std::string& program, std::int32_t serial, int role,
                                            std::string* error) const {
  std::string ignored;
  std::string& why = error != nullptr ? *error : ignored;
  if (role < 1 || role > 4 || program.empty() || program.find_first_of("\n=") != std::string::npos) {
    why = "no token for role " + std::to_string(role) + " of program \"" + program + "\"";
    return std::nullopt;
  }
  if (!makePrivateFolder(folder_, why)) return std::nullopt;
  Sweep();
  std::array<unsigned char, kTokenDigits / 2> bytes {};
  std::size_t got = 0;
  while (got < bytes.size()) {
    // getrandom can be interrupted or give fewer bytes than asked, so it is called until all are
    // there.
    const ssize_t n = ::getrandom(bytes.data() + got, bytes.size() - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      why = std::string("no random bytes for a token: ") + std::strerror(errno);
      return std::nullopt;
    }
    got += static_cast<std::size_t>(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (unsigned char b : bytes) {
    // High digit first: 0xa7 gives "a7".
    token += kHex[b >> 4];
    token += kHex[b & 15];
  }
  const std::string path = folder_ + "/" + token;
  // O_EXCL makes the open fail when the name exists, even as a link, so no present file is
  // overwritten.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    why = "cannot write a token in " + folder_ + ": " + std::strerror(errno);
    return std::nullopt;
  }
  // Consume reads these four names back. The expiry is a reading of clock_, so the consuming side
  // needs a clock with the same zero point.
  const std::string text = "program=" + program + "\nserial=" + std::to_string(serial) +
                           "\nrole=" + std::to_string(role) + "\nexpires=" + std::to_string(clock_() + kLifetimeMs) +
                           "\n";
  // A umask cannot widen the mode, but fchmod makes it exact.
  const bool ok = ::fchmod(fd, 0600) == 0 && writeAll(fd, text);
  // close and unlink may change errno before the message is built.
  const int saved = errno;
  ::close(fd);
  if (!ok) {
    ::unlink(path.c_str());
    why = "cannot write a token in " + folder_ + ": " + std::strerror(saved);
    return std::nullopt;
  }
  return token;
}

// Removes tokens that are expired or have no readable expiry and returns how many went. Files with
// other names stay, and a folder that cannot be opened gives 0.
int RoleToken::Sweep() const {
  DIR* dir = ::opendir(folder_.c_str());
  if (dir == nullptr) return 0;
  const std::int64_t now = clock_();
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (!isToken(name)) continue;
    const std::string path = folder_ + "/" + name;
    std::string text;
    // O_NONBLOCK keeps a pipe of that name from holding up the open. A link fails to open, which
    // leaves text empty and gets the link itself removed.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      struct stat st {};
      if (::fstat(fd, &st) == 0) text = smallFileText(fd, st);
      ::close(fd);
    }
    const std::optional<std::int64_t> expires = wholeNumber(field(text, "expires"));
    // Issue sets the expiry one lifetime ahead, so a greater distance means the clock has
    // restarted since. With a lifetime of 1000, now 500 and expiry 9000 the distance is 8500, and
    // the file goes.
    const bool live = expires && now < *expires && *expires - now <= kLifetimeMs;
    if (!live && ::unlink(path.c_str()) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

// Turns a token into its role, once. The name is removed before the content is checked, so a token
// that fails a check is spent too and cannot be tried again with other arguments.
std::optional<int> RoleToken::Consume(const std::string& token, const std::string& program, std::int32_t serial,
                                      std::string* why) const {
  std::string ignored;
  std::string& reason = why != nullptr ? *why : ignored;
  if (!isToken(token)) {
    reason = "the token is not 32 lowercase hex digits";
    return std::nullopt;
  }
  const std::string path = folder_ + "/" + token;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int saved = errno;
    // A link in its place is used up as well.
    if (saved == ELOOP) ::unlink(path.c_str());
    reason = saved == ENOENT ? "no such token (used or never issued)"
             : saved == ELOOP ? "the token is a symbolic link"
                              : std::string("cannot open the token: ") + std::strerror(saved);
    return std::nullopt;
  }
  // Whoever removes the name has used the token; a second reader that opened it meanwhile has not.
  const bool mine = ::unlink(path.c_str()) == 0;
  struct stat st {};
  // The open descriptor still reaches the file after its name is gone.
  const bool statted = ::fstat(fd, &st) == 0;
  const std::string text = statted ? smallFileText(fd, st) : std::string();
  ::close(fd);
  if (!mine) {
    reason = "the token was used by another start";
    return std::nullopt;
  }
  if (!statted || !S_ISREG(st.st_mode)) {
    reason = "the token is not a plain file";
    return std::nullopt;
  }
  if (st.st_uid != ::geteuid()) {
    reason = "the token belongs to another account";
    return std::nullopt;
  }
  // Issue sets exactly this mode, so a different one means the file was made or changed in another
  // way.
  if ((st.st_mode & 07777) != 0600) {
    reason = "the token's file is not of mode 0600";
    return std::nullopt;
  }
  const std::optional<std::string> owner = field(text, "program");
  const std::optional<std::int64_t> forSerial = wholeNumber(field(text, "serial"));
  const std::optional<std::int64_t> role = wholeNumber(field(text, "role"));
  const std::optional<std::int64_t> expires = wholeNumber(field(text, "expires"));
  // The range test also keeps the role a valid index into kModeWords, which Admit relies on.
  if (!owner || !forSerial || !role || !expires || *role < 1 || *role > 4) {
    reason = "the token's file is malformed";
    return std::nullopt;
  }
  if (*owner != program || *forSerial != serial) {
    reason = "the token was issued for another program or instrument";
    return std::nullopt;
  }
  // Further ahead than a lifetime: written before the machine last started, when the clock stood
  // higher.
  const std::int64_t now = clock_();
  if (now >= *expires || *expires - now > kLifetimeMs) {
    reason = "the token has expired";
    return std::nullopt;
  }
  return static_cast<int>(*role);
}

// Returns the command line to run with, the token switch removed. Only a token whose role covers
// the privileged words present keeps them; otherwise the reason goes to log.
std::string RoleToken::Admit(const std::string& command, const std::string& program, std::ostream& log) const {
  std::string rest = command;
  std::string token;
  bool hadToken = false;
  for (std::size_t at = rest.find(kSwitch); at != std::string::npos; at = rest.find(kSwitch, at)) {
    // The value ends at the next blank or '/'. With S for the switch, "/I7 Sabc /Mservice" yields
    // the token "abc" and leaves "/I7 /Mservice".
    std::size_t end = rest.find_first_of(" /", at + 2);
    if (end == std::string::npos) end = rest.size();
    // The first token counts; later switches are cut out as well, but their values are dropped.
    if (!hadToken) token = rest.substr(at + 2, end - at - 2);
    hadToken = true;
    // The blank before the switch goes with it.
    const std::size_t from = at > 0 && rest[at - 1] == ' ' ? at - 1 : at;
    rest.erase(from, end - from);
    at = from;
  }
  const bool emulation = rest.find("/Emu") != std::string::npos;
  std::string why = "no role token on the command line";
  std::optional<int> role;
  // The number behind "/I" must equal the serial given to Issue. After this call the token is
  // spent, even if the mode test below fails.
  if (hadToken) role = Consume(token, program, serialOf(rest), &why);
  if (role) {
    bool allowed = true;
    // Each privileged word present has to be the role's own: role 3 opens "/Mcontrol" but not
    // "/Mservice". With "/Emu" on the line, "/Mcontrol" is open to the other roles too.
    for (const char* word : kPrivileged) {
      if (rest.find(word) == std::string::npos) continue;
      const bool own = std::strcmp(word, kModeWords[*role]) == 0;
      const bool emulatedControl = std::strcmp(word, "/Mcontrol") == 0 && emulation;
      if (!own && !emulatedControl) allowed = false;
    }
    if (allowed) return rest;
    why = "the token's role " + std::to_string(*role) + " does not open the mode asked for";
  }
  std::string limited = rest;
  // A line without privileged words passes through unchanged, though the log entry is still
  // written.
  for (const char* word : kPrivileged) replaceAll(limited, word, "/Mreadonly");
  log << program << ": runs read-only: " << why << "\n";
  return limited;
}

}  // namespace pcport
