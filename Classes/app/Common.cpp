/*
 * Builds the single Common on the first call and hands out its address.
 */
#include "app/Common.h"

Common* Common::theSharedCommon() {
    static Common common;
    return &common;
}
