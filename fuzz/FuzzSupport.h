#pragma once
// What every fuzz target shares: a Qt application object for the code that needs one, a check
// that stops the run on a broken rule, and hostile seeds that are made here rather than kept
// in the repository (megabyte replies, deep nesting).

#include <QByteArray>
#include <QList>
#include <QPair>

#include <cstddef>
#include <cstdint>

namespace fuzzsupport {

// A QCoreApplication for the whole run, made on first use.
void ensureApplication();

// Stops the run with a message when a rule does not hold; the fuzzer keeps the input.
void check(bool condition, const char *rule);

// Generated seeds of one kind ("xml", "http", "text", "picture"), by file name.
[[nodiscard]] QList<QPair<QByteArray, QByteArray>> generatedSeeds(const QByteArray &kind);

} // namespace fuzzsupport

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);
