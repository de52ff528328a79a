// A program that never ends by itself: it reads nothing, writes one line and sleeps.
// The support tests hold the deadlines of the child-process helpers to it.
#include <chrono>
#include <cstdio>
#include <thread>

int main() {
  std::puts("running");
  std::fflush(stdout);
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}
