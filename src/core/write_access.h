#pragma once

#include <QByteArray>

namespace potrina {

// Whether this process may write the file, or make files in the folder. Root may write anywhere, so
// tests of a refusal put in a judge that reads the owner's permission bits instead.
bool MayWrite(const QByteArray& path);
// The errno value the system gives for writing there: EACCES where it would let this process write and
// only the judge says no.
int WriteRefusal(const QByteArray& path);

using WriteAccessJudge = bool (*)(const QByteArray& path);
// Returns the judge it replaces; null puts the system's own back.
WriteAccessJudge SetWriteAccessJudge(WriteAccessJudge judge);

}  // namespace potrina
