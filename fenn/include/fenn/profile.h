#pragma once
// Profiling hooks: accepted everywhere, without effect. Local.

#include <string>

namespace Fenn {

extern int prof_level;
extern int prog_prof_level;

inline void initProfile(const std::string&, const std::string&, int) {}
inline void closeProfile() {}
inline void printProfile() {}
inline void pushProfileInfo(int, const std::string&, const std::string&, int) {}
inline void popProfileInfo() {}
inline int getProfileLevel() { return prof_level; }
inline int getProgramProfileLevel() { return prog_prof_level; }
// Both return the current level, which callers keep to restore later; the
// level itself never changes.
inline int setProfileLevel(int) { return prof_level; }
inline int setProgramProfileLevel(int) { return prog_prof_level; }

} // namespace Fenn
