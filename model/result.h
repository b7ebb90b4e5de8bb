#pragma once
// The outcome of an operation that can fail: its value, or the message
// that says what went wrong. CStatus is the one without a value. A
// failure always carries a message, so that a caller can show it as it is.

#include <optional>
#include <string>
#include <utility>

namespace hibinote {

// What a failure carries, so that Failure("...") converts to any CResult.
struct CFailure {
  std::string m_strMessage;
};

inline CFailure Failure(std::string message) { return CFailure{std::move(message)}; }

template <class T>
class [[nodiscard]] CResult {
 public:
  CResult(T value) : m_value(std::move(value)) {}
  CResult(CFailure failure) : m_strError(std::move(failure.m_strMessage)) {}

  bool Ok() const { return m_value.has_value(); }
  // Only when Ok().
  const T& Value() const& { return *m_value; }
  T&& Value() && { return std::move(*m_value); }
  // "" when Ok().
  const std::string& Error() const { return m_strError; }

 private:
  std::optional<T> m_value;
  std::string m_strError;
};

template <>
class [[nodiscard]] CResult<void> {
 public:
  CResult() = default;
  CResult(CFailure failure) : m_bOk(false), m_strError(std::move(failure.m_strMessage)) {}

  bool Ok() const { return m_bOk; }
  const std::string& Error() const { return m_strError; }

 private:
  bool m_bOk = true;
  std::string m_strError;
};

using CStatus = CResult<void>;

}  // namespace hibinote
