#pragma once
// The application class: the tabbed window and its start-up sequence.

class Corvane {
public:
    static int main(int argc, char **argv);
};
