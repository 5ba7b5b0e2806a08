#pragma once
// An exception that escapes an event handler is a fault: the program's last
// guard keeps the program going, but a test that meets one fails, unless it
// says that it expects one.

namespace murva::test {

// While one lives, an exception that escapes an event handler is what the
// test expects: counted, not a failure (the guard still logs it and tells
// the user, as in the program).
class ExpectEscapes {
public:
    ExpectEscapes();
    ~ExpectEscapes();
    ExpectEscapes(const ExpectEscapes &) = delete;
    ExpectEscapes &operator=(const ExpectEscapes &) = delete;
    // How many escaped since it was made.
    int count() const;

private:
    int m_before;
};

// Makes the guard fail the running test at each escape none expects
// (TestMain).
void failTestsOnEscapes();

} // namespace murva::test
