#include <gtest/gtest.h>

#include "runtime/gc.h"

TEST(Collector, AllocatesIntoLiveList) {
    Object* object = new Object;
    EXPECT_EQ(gc_live_list.prev, object);
}
