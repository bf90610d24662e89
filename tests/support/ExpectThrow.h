/*
 * Runs a statement inside a try block and reports a gtest failure if it throws nothing, throws
 * another standard exception or carries another message. The failures are non-fatal, so the test
 * goes on.
 */
#pragma once
// EXPECT_THROW_MSG(statement, ExceptionClass, "exact message"): the statement must throw exactly
// that class (or a class derived from it) with exactly that what() text.

#include <string>

#include <gtest/gtest.h>

// The do-while makes the macro a single statement that takes a semicolon. The wanted class is
// caught first, since std::exception would also match classes derived from it. Both handlers set
// the flag, so a wrong class is not reported a second time as a missing throw. Exceptions not
// derived from either class pass through.
#define EXPECT_THROW_MSG(statement, exception_class, expected_message)                                      \
  do {                                                                                                      \
    bool corpulix_thrown_ = false;                                                                          \
    try {                                                                                                   \
      statement;                                                                                            \
    } catch (const exception_class& corpulix_e_) {                                                          \
      corpulix_thrown_ = true;                                                                              \
      EXPECT_EQ(std::string(corpulix_e_.what()), std::string(expected_message));                            \
    } catch (const std::exception& corpulix_e_) {                                                           \
      corpulix_thrown_ = true;                                                                              \
      ADD_FAILURE() << #statement " threw another class than " #exception_class ": " << corpulix_e_.what(); \
    }                                                                                                       \
    if (!corpulix_thrown_) ADD_FAILURE() << #statement " did not throw " #exception_class;                  \
  } while (false)
