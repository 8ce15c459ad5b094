// The collector's stress build against the mistake it exists for: a class
// whose mark leaves out one of its reference fields. In the normal build the
// collector waits for 8 MiB of new bytes, so the mistake passes unnoticed; in
// the stress build the next notifications free the forgotten object and the
// sanitizers report the read that follows.
#include <gtest/gtest.h>

#include "host/game.h"

namespace {

class Leaf : public Object {
public:
    int value = 7;
};

class CorrectHolder : public Object {
public:
    void mark() override {
        gc_enqueue(leaf);
        Object::mark();
    }
    gc_ref<Leaf> leaf;
};

// Broken on purpose: mark does not enqueue leaf.
class ForgetfulHolder : public Object {
public:
    gc_ref<Leaf> leaf;
};

gc_root<CorrectHolder*> correct_holder;
gc_root<ForgetfulHolder*> forgetful_holder;

// The store of the leaf enqueues it, so it survives the first collection;
// the second finds it only if the holder's mark does.
template <class Holder>
int LeafValueAfterTwoNotifications(const gc_root<Holder*>& holder) {
    VxGame host;
    holder->leaf = new Leaf;
    host.StartGame();
    host.RenderGame();
    return holder->leaf->value;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

TEST(CollectorStressTest, CompleteMarkKeepsTheLeafInEveryBuild) {
    correct_holder = new CorrectHolder;
    EXPECT_EQ(LeafValueAfterTwoNotifications(correct_holder), 7);
}

TEST(CollectorStressTest, ForgottenFieldGoesUnnoticedInTheNormalBuild) {
    if (GC_STRESS) GTEST_SKIP() << "the stress build frees the forgotten leaf";
    forgetful_holder = new ForgetfulHolder;
    EXPECT_EQ(LeafValueAfterTwoNotifications(forgetful_holder), 7);
}

TEST(CollectorStressDeathTest, ForgottenFieldIsAUseAfterFreeInTheStressBuild) {
    if (!GC_STRESS || !kAddressSanitizer) GTEST_SKIP() << "needs the stress build with AddressSanitizer";
    forgetful_holder = new ForgetfulHolder;
    EXPECT_DEATH(LeafValueAfterTwoNotifications(forgetful_holder), "heap-use-after-free");
}

}  // namespace
