#pragma once
// The error classes shared by the whole program. Every error carries only a message, and what()
// returns it word for word: the messages are part of the program's behaviour and are shown to users.

#include <exception>
#include <string>

class Exception : public std::exception {
public:
  explicit Exception(std::string message) : FMessage(std::move(message)) {}
  const char* what() const noexcept override { return FMessage.c_str(); }
  const std::string& message() const noexcept { return FMessage; }

private:
  std::string FMessage;
};

// A bad argument value handed to the PDF writer.
class EPdfInvalidValue : public Exception {
  using Exception::Exception;
};

// A PDF writer operation called in the wrong state.
class EPdfInvalidOperation : public Exception {
  using Exception::Exception;
};

// A bitmap the PDF writer cannot turn into an image.
class EPdfInvalidImageFormat : public Exception {
  using Exception::Exception;
};

// An operation refused by a component in its current state.
class EInvalidOperation : public Exception {
  using Exception::Exception;
};

// A text that does not convert to the number asked for.
class EConvertError : public Exception {
  using Exception::Exception;
};

// An index outside a list's bounds.
class EListError : public Exception {
public:
  using Exception::Exception;
  // The standard message for index `index`: "List index out of bounds (5)".
  static EListError IndexOutOfBounds(long long index);
};
