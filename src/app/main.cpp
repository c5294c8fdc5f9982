#include <cstdio>

// Process entry. The application start-up (factory, components, launch page)
// is not assembled yet, so there is nothing to show.
int main() {
    std::puts("learning_app: no launch page exists yet");
    return 0;
}
