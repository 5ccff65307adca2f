// A first-in first-out queue over a doubly linked list that also allows
// removing items from the middle (vehicles that leave a line early).
// Dequeue and Peek on an empty queue, and RemoveAt past the end, throw
// std::out_of_range.
#pragma once

#include <algorithm>
#include <iterator>
#include <list>
#include <stdexcept>

namespace Game::Helpers {

template <class T>
class LinkedQueue {
public:
    using const_iterator = typename std::list<T>::const_iterator;

    size_t Count() const { return _items.size(); }

    void Enqueue(T item) { _items.push_back(std::move(item)); }

    T Dequeue() {
        if (_items.empty()) throw std::out_of_range("Dequeue on an empty queue");
        T front = std::move(_items.front());
        _items.pop_front();
        return front;
    }

    const T& Peek() const {
        if (_items.empty()) throw std::out_of_range("Peek on an empty queue");
        return _items.front();
    }

    // Removes the first occurrence; false when the item is not queued.
    bool Remove(const T& item) {
        auto it = std::find(_items.begin(), _items.end(), item);
        if (it == _items.end()) return false;
        _items.erase(it);
        return true;
    }

    // Removes the first occurrence of the item found at position index (with
    // duplicates that may be an earlier entry equal to it).
    void RemoveAt(size_t index) {
        if (index >= _items.size()) throw std::out_of_range("RemoveAt past the end of the queue");
        const T item = *std::next(_items.begin(), static_cast<std::ptrdiff_t>(index));
        Remove(item);
    }

    void Clear() { _items.clear(); }

    // Front to back.
    const_iterator begin() const { return _items.begin(); }
    const_iterator end() const { return _items.end(); }

private:
    std::list<T> _items;
};

}  // namespace Game::Helpers
