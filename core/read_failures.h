// The marks of failed controller reads on a device (the names of
// core/attributes/nimbmod_read_failure.h): set by the discovery or read
// that could not read something, removed by it when the read succeeds
// again, and read back by whatever prints the device, which reports them
// instead of showing the device as if all were well.

#ifndef QMVLK_CORE_READ_FAILURES_H_
#define QMVLK_CORE_READ_FAILURES_H_

#include <string>
#include <vector>

#include "core/attribute_source.h"

namespace Core {

// Sets mark name (one of the ReadFailure names) to what, the text naming
// what could not be read; an empty what removes the mark.
void MarkReadFailure(AttributeSubscriber& device, const char* name, const std::string& what);
// Removes mark name.
void ClearReadFailure(AttributeSubscriber& device, const char* name);
// The names of every mark but kept, in name order: a caller that tells
// one read's failure alone leaves all the others out with it.
std::vector<const char*> ReadFailureNamesBut(const char* kept);
// The texts of every mark the device carries, in name order, but for the
// marks named in leftOut.
std::vector<std::string> GetReadFailures(const AttributeSource& device, const std::vector<const char*>& leftOut = {});

}  // namespace Core

#endif  // QMVLK_CORE_READ_FAILURES_H_
