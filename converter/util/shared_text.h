// An immutable text held once and shared by every copy: one pointer wide, the empty text
// holding nothing at all. Records made by the ten thousand (clips) carry names that repeat
// across them (an audio file's name, a clip group's name); this keeps one copy of each.
//
// Reads go through text() or the implicit conversion to const std::string&; assigning a
// std::string makes a new shared copy, assigning a SharedText shares the other's.
#pragma once

#include <atomic>
#include <cstddef>
#include <ostream>
#include <string>
#include <utility>

class SharedText {
public:
    SharedText() = default;
    SharedText(const std::string& text) { adopt(text); }  // NOLINT: reads like the string it holds
    SharedText(std::string&& text) { adopt(std::move(text)); }  // NOLINT
    SharedText(const char* text) { adopt(std::string(text)); }  // NOLINT
    SharedText(const SharedText& other) noexcept : node_(other.node_) { retain(); }
    SharedText(SharedText&& other) noexcept : node_(std::exchange(other.node_, nullptr)) {}
    ~SharedText() { release(); }

    SharedText& operator=(const SharedText& other) noexcept {
        if (node_ != other.node_) {
            release();
            node_ = other.node_;
            retain();
        }
        return *this;
    }
    SharedText& operator=(SharedText&& other) noexcept {
        if (this != &other) {
            release();
            node_ = std::exchange(other.node_, nullptr);
        }
        return *this;
    }
    SharedText& operator=(const std::string& text) { return *this = SharedText(text); }
    SharedText& operator=(std::string&& text) { return *this = SharedText(std::move(text)); }
    SharedText& operator=(const char* text) { return *this = SharedText(text); }

    const std::string& text() const { return node_ ? node_->text : empty_text(); }
    operator const std::string&() const { return text(); }  // NOLINT: stands in for the string
    bool empty() const { return !node_; }
    size_t size() const { return text().size(); }
    const char* c_str() const { return text().c_str(); }

    friend bool operator==(const SharedText& a, const SharedText& b) {
        return a.node_ == b.node_ || a.text() == b.text();
    }
    friend bool operator==(const SharedText& a, const std::string& b) { return a.text() == b; }
    friend bool operator==(const SharedText& a, const char* b) { return a.text() == b; }
    friend bool operator<(const SharedText& a, const SharedText& b) { return a.text() < b.text(); }
    friend std::string operator+(const std::string& a, const SharedText& b) { return a + b.text(); }
    friend std::string operator+(const SharedText& a, const std::string& b) { return a.text() + b; }
    friend std::string operator+(const char* a, const SharedText& b) { return a + b.text(); }
    friend std::string operator+(const SharedText& a, const char* b) { return a.text() + b; }
    friend std::ostream& operator<<(std::ostream& out, const SharedText& t) { return out << t.text(); }

private:
    struct Node {
        std::atomic<size_t> refs{1};
        std::string text;
    };

    static const std::string& empty_text() {
        static const std::string none;
        return none;
    }
    // A copy of the text refused for want of memory frees the node made for it: the text being
    // made runs no destructor, so nothing else would.
    template <typename Text>
    void adopt(Text&& text) {
        if (text.empty()) return;
        node_ = new Node;
        try {
            node_->text = std::forward<Text>(text);
        } catch (...) {
            delete node_;
            node_ = nullptr;
            throw;
        }
    }
    void retain() const noexcept {
        if (node_) node_->refs.fetch_add(1, std::memory_order_relaxed);
    }
    void release() noexcept {
        if (node_ && node_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete node_;
        node_ = nullptr;
    }

    Node* node_ = nullptr;
};
