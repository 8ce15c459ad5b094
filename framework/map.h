// Ordered maps from int keys to objects: red-black trees that balance on
// insert and never remove. c_IntMap keeps the first value stored under a key
// (the font's glyph table); c_IntMap2 keeps the last (the display-mode list).
// Both share one implementation, c_TreeMap, and differ only in that choice.
//
// Invariants after every insert: keys in a left subtree compare smaller and in
// a right subtree greater; every parent link names the node's parent; nodes
// are red (-1) or black (1); a red node has no red child; every path from the
// root to a missing child passes the same number of black nodes. The root is
// black once the tree has two nodes; a lone root stays red until the next
// insert.
#pragma once

#include "runtime/gc.h"

template <class Node>
class c_TreeNode : public Object {
public:
    static constexpr int RED = -1;
    static constexpr int BLACK = 1;

    c_TreeNode(int node_key, Object* node_value, Node* node_parent)
        : key(node_key), value(node_value), colour(RED), parent(node_parent) {}

    void mark() override {
        gc_enqueue(right);
        gc_enqueue(left);
        gc_enqueue(value);
        gc_enqueue(parent);
        Object::mark();
    }

    int key;
    gc_ref<Node> right;
    gc_ref<Node> left;
    gc_ref<Object> value;
    int colour;
    gc_ref<Node> parent;
};

class c_Node final : public c_TreeNode<c_Node> {
public:
    using c_TreeNode::c_TreeNode;
};

class c_Node2 final : public c_TreeNode<c_Node2> {
public:
    using c_TreeNode::c_TreeNode;
};

// What Insert does with a key that is already present.
enum class c_OnPresentKey { keep_value, replace_value };

template <class Node, c_OnPresentKey on_present>
class c_TreeMap : public Object {
public:
    using Object::Compare;
    // Orders keys: negative, zero or positive, like a minus b.
    virtual int Compare(int a, int b) = 0;

    // Adds a node and returns true when the key is absent; otherwise keeps or
    // replaces the value (see c_OnPresentKey) and returns false.
    bool Insert(int key, Object* value);
    // The node with this key, or null.
    Node* Find(int key);
    // The value under this key, or null. T names the caller's value class.
    template <class T = Object>
    T* Get(int key) {
        Node* node = Find(key);
        return node ? static_cast<T*>(node->value.get()) : nullptr;
    }

    void mark() override {
        gc_enqueue(root);
        Object::mark();
    }

    gc_ref<Node> root;

private:
    enum Side { LEFT, RIGHT };

    static Side Opposite(Side side) { return side == LEFT ? RIGHT : LEFT; }
    static gc_ref<Node>& Child(Node* node, Side side) { return side == LEFT ? node->left : node->right; }
    static bool IsRed(Node* node) { return node && node->colour == Node::RED; }

    void Rotate(Node* x, Side down);
    void Rebalance(Node* node);
};

class c_Map : public c_TreeMap<c_Node, c_OnPresentKey::keep_value> {};

class c_IntMap : public c_Map {
public:
    using c_Map::Compare;
    // The sign of a minus b, so that keys far apart still order correctly.
    int Compare(int a, int b) override;
};

class c_Map2 : public c_TreeMap<c_Node2, c_OnPresentKey::replace_value> {};

class c_IntMap2 : public c_Map2 {
public:
    using c_Map2::Compare;
    // The sign of a minus b, so that keys far apart still order correctly.
    int Compare(int a, int b) override;
};

template <class Node, c_OnPresentKey on_present>
Node* c_TreeMap<Node, on_present>::Find(int key) {
    Node* node = root;
    while (node) {
        int c = Compare(key, node->key);
        if (c == 0) return node;
        node = c > 0 ? node->right : node->left;
    }
    return nullptr;
}

template <class Node, c_OnPresentKey on_present>
bool c_TreeMap<Node, on_present>::Insert(int key, Object* value) {
    Node* parent = nullptr;
    int c = 0;
    for (Node* node = root; node; node = c > 0 ? node->right : node->left) {
        parent = node;
        c = Compare(key, node->key);
        if (c == 0) {
            if constexpr (on_present == c_OnPresentKey::replace_value) node->value = value;
            return false;
        }
    }
    Node* node = new Node(key, value, parent);
    if (!parent) {
        root = node;
        return true;
    }
    Child(parent, c > 0 ? RIGHT : LEFT) = node;
    Rebalance(node);
    return true;
}

// Moves x down to the given side; its child on the other side takes its place.
template <class Node, c_OnPresentKey on_present>
void c_TreeMap<Node, on_present>::Rotate(Node* x, Side down) {
    Side up = Opposite(down);
    Node* y = Child(x, up);
    Child(x, up) = Child(y, down);
    if (Node* moved = Child(y, down)) moved->parent = x;
    Node* parent = x->parent;
    y->parent = parent;
    if (!parent) {
        root = y;
    } else {
        Child(parent, x == parent->left ? LEFT : RIGHT) = y;
    }
    Child(y, down) = x;
    x->parent = y;
}

// Restores "no red node has a red child" after a red leaf was attached.
template <class Node, c_OnPresentKey on_present>
void c_TreeMap<Node, on_present>::Rebalance(Node* node) {
    while (IsRed(node->parent) && node->parent->parent) {
        Node* parent = node->parent;
        Node* grandparent = parent->parent;
        Side side = parent == grandparent->left ? LEFT : RIGHT;
        Node* uncle = Child(grandparent, Opposite(side));
        if (IsRed(uncle)) {
            parent->colour = Node::BLACK;
            uncle->colour = Node::BLACK;
            grandparent->colour = Node::RED;
            node = grandparent;
            continue;
        }
        if (node == Child(parent, Opposite(side))) {
            node = parent;
            Rotate(node, side);
        }
        node->parent->colour = Node::BLACK;
        node->parent->parent->colour = Node::RED;
        Rotate(node->parent->parent, Opposite(side));
    }
    root->colour = Node::BLACK;
}
