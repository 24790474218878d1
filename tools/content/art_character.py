def pieces():
    return []
