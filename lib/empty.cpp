// Keeps the library buildable before any area has sources.
