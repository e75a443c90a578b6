#include "engine/Log.h"

int main() {
    engine::log("trendora: engine not built yet");
    return 0;
}
