// The program's libraries, linked together for the program and its tests.
