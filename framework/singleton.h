// Singleton<T>: the one instance of T, made with the class and returned by Instance.
#pragma once

namespace quendra {

template <class T>
class Singleton {
public:
    static T& Instance() {
        static T instance;
        return instance;
    }

protected:
    Singleton() = default;
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;
};

}  // namespace quendra
