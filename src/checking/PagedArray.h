#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

// An array that only grows at its end, kept in fixed pages: appending never
// moves what is already stored, so its cost stays the same however much the
// array holds, and its memory is what it holds plus at most one page.
template <typename T, std::size_t PageBytes = 64 * 1024> class PagedArray
{
public:
    static constexpr std::size_t kPage = PageBytes / sizeof(T);

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    const T& operator[](std::size_t i) const { return m_pages[i / kPage][i % kPage]; }
    const T& back() const { return (*this)[m_size - 1]; }

    void push_back(const T& value)
    {
        if (m_size % kPage == 0 && m_size / kPage == m_pages.size())
            m_pages.push_back(std::make_unique_for_overwrite<T[]>(kPage));
        m_pages[m_size / kPage][m_size % kPage] = value;
        ++m_size;
    }

    void append(const T* values, std::size_t count)
    {
        while (count > 0) {
            if (m_size / kPage == m_pages.size())
                m_pages.push_back(std::make_unique_for_overwrite<T[]>(kPage));
            const std::size_t room = kPage - m_size % kPage;
            const std::size_t n = std::min(room, count);
            std::copy_n(values, n, &m_pages[m_size / kPage][m_size % kPage]);
            m_size += n, values += n, count -= n;
        }
    }

    // Calls visit(pointer, count) for the stored run [from, to), page by page.
    template <typename Visit> void visit(std::size_t from, std::size_t to, Visit&& visit) const
    {
        while (from < to) {
            const std::size_t n = std::min(kPage - from % kPage, to - from);
            visit(&m_pages[from / kPage][from % kPage], n);
            from += n;
        }
    }

private:
    std::vector<std::unique_ptr<T[]>> m_pages;
    std::size_t m_size = 0;
};
